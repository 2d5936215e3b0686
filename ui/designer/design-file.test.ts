import { describe, expect, it } from 'vitest';
import {
  DESIGN_FILE_TOO_LARGE,
  designFileOf,
  designFileText,
  importedDesign,
  MAX_DESIGN_COMPONENTS,
  MAX_DESIGN_FILE_CHARS,
  NOT_A_DESIGN_FILE,
  readDesignFile,
  tooManyComponents,
} from '@/designer/design-file';
import { assignLabels } from '@/designer/component-labels';
import {
  COMPONENT_DEFAULTS,
  NEW_PAGE_DEFAULTS,
  type PrintComponent,
} from '@/designer/print-config';

const page = {
  ...NEW_PAGE_DEFAULTS,
  id: 'Cfg00000000000000001',
  cid: 'TessalyDemoCompany01',
  configName: 'बिल 2026 SELECT',
  configType: 'GST',
  w: 210,
  h: 148,
  bg: 'backdrop:Img00000000000000000001',
};
const comps: PrintComponent[] = [
  {
    ...COMPONENT_DEFAULTS,
    id: 'Cmp1',
    confId: page.id,
    cname: 'Customer Name',
    label: 'customer_name',
    x: 12.5,
    y: 40,
  },
  {
    ...COMPONENT_DEFAULTS,
    id: 'Cmp2',
    confId: page.id,
    cname: 'Customer Name',
    label: 'customer_name_2',
    x: 0,
    y: 80,
    size: 14,
  },
  {
    ...COMPONENT_DEFAULTS,
    id: 'Cmp3',
    confId: page.id,
    cname: 'Amount ₹',
    label: 'Amount',
    w: 180,
    color: '#aa0000',
  },
];
const backdrop = { contentType: 'image/png', base64: 'iVBORw0KGgo=' };

describe('design files', () => {
  it('read back what was written, without ids, company or stored references', () => {
    const text = designFileText(designFileOf(page, comps, backdrop));
    expect(text).not.toContain('Cfg0000');
    expect(text).not.toContain('TessalyDemoCompany01');
    expect(text).not.toContain('backdrop:');
    const read = readDesignFile(text);
    expect(read.configuration).toEqual({
      configName: 'बिल 2026 SELECT',
      configType: 'GST',
      w: 210,
      h: 148,
    });
    expect(read.backdrop).toEqual(backdrop);
    expect(read.components.map((c) => [c.cname, c.label, c.x, c.y, c.w, c.size, c.color])).toEqual([
      ['Customer Name', 'customer_name', 12.5, 40, 100, 12, '#000000'],
      ['Customer Name', 'customer_name_2', 0, 80, 100, 14, '#000000'],
      ['Amount ₹', 'Amount', 0, 0, 180, 12, '#aa0000'],
    ]);
  });

  it('import as a new page whose components keep their labels, kept unique by the save', () => {
    const design = readDesignFile(designFileText(designFileOf(page, comps, null)));
    design.components.push({ ...design.components[0] }); // a file edited by hand: a label twice
    const { page: imported, comps: importedComps } = importedDesign(design, '');
    expect(imported.id).toBeUndefined();
    expect(imported.bg).toBe('');
    expect(imported.configName).toBe('बिल 2026 SELECT');
    expect(assignLabels(importedComps)).toEqual([
      'customer_name',
      'customer_name_2',
      'Amount',
      'customer_name_3',
    ]);
  });

  it('keeps only plain labels from a file; any other gets the label of its name', () => {
    const fileLabels = [
      'x\u0000y',
      'a"b',
      'select',
      'rowid',
      'OID',
      'Amount',
      'total_12',
      '9lives',
    ];
    const design = readDesignFile(designFileText(designFileOf(page, [], null)));
    design.components = fileLabels.map((label, index) => ({
      ...design.components[0],
      ...COMPONENT_DEFAULTS,
      cname: `Field ${index}`,
      label,
    }));
    expect(assignLabels(importedDesign(design, '').comps)).toEqual([
      'field',
      'field_2',
      'field_3',
      'field_4',
      'field_5',
      'Amount',
      'total_12',
      'field_6',
    ]);
  });

  it('refuses a design with more components than a record table can hold, or an oversized file', () => {
    const atLimit = designFileOf(
      page,
      Array.from({ length: MAX_DESIGN_COMPONENTS }, () => comps[0]),
      null,
    );
    expect(readDesignFile(designFileText(atLimit)).components).toHaveLength(1997);
    const over = designFileOf(
      page,
      Array.from({ length: 2500 }, () => comps[0]),
      null,
    );
    expect(() => readDesignFile(designFileText(over))).toThrow(tooManyComponents(2500));
    expect(tooManyComponents(2500)).toContain('at most 1997');
    const padded = designFileText(atLimit).padEnd(MAX_DESIGN_FILE_CHARS + 1, ' ');
    expect(() => readDesignFile(padded)).toThrow(DESIGN_FILE_TOO_LARGE);
  });

  const valid = JSON.parse(designFileText(designFileOf(page, comps, backdrop))) as Record<
    string,
    unknown
  >;
  it.each([
    ['not JSON', '{"format": "tessaly-design",', 'it is not JSON text'],
    ['a record list', '[{"name": "x"}]', 'it is of another kind'],
    ['another program', JSON.stringify({ ...valid, format: 'other' }), 'it is of another kind'],
    ['a later version', JSON.stringify({ ...valid, version: 2 }), 'it is of version 2'],
    [
      'no components',
      JSON.stringify({ ...valid, components: 'none' }),
      'it has no list of components',
    ],
    [
      'a page without size',
      JSON.stringify({ ...valid, configuration: { configName: 'x', w: 210 } }),
      'configuration.h is not a number',
    ],
    [
      'a fractional page',
      JSON.stringify({ ...valid, configuration: { configName: 'x', w: 210.5, h: 10 } }),
      'configuration.w is not a whole number',
    ],
    [
      'a component without position',
      JSON.stringify({ ...valid, components: [{ cname: 'A', y: 1, w: 1, size: 1 }] }),
      'components[0].x is not a number',
    ],
    [
      'a backdrop of another type',
      JSON.stringify({ ...valid, backdrop: { contentType: 'text/html', base64: 'AAAA' } }),
      'its backdrop is not an image',
    ],
    [
      'a backdrop not in base64',
      JSON.stringify({ ...valid, backdrop: { contentType: 'image/png', base64: '<svg>' } }),
      'its backdrop image is not base64 text',
    ],
  ])('refuses %s, saying why', (_name, text, reason) => {
    expect(() => readDesignFile(text)).toThrow(`${NOT_A_DESIGN_FILE}: ${reason}`);
  });
});
