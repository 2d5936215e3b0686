import { describe, expect, it } from 'vitest';
import {
  backdropIdOf,
  newBackdropReference,
  storeBackdropStatements,
} from '@/designer/backdrop-store';

describe('backdrop references', () => {
  it.each([
    ['backdrop:Ab3dEfGhIjKlMnOpQr5t', 'Ab3dEfGhIjKlMnOpQr5t'],
    ['blob:http://127.0.0.1:1420/0b5e0c1e', null],
    ['backdrop:', null],
    ['', null],
    [null, null],
  ])('%j names the image %j', (bg, id) => {
    expect(backdropIdOf(bg)).toBe(id);
  });

  it('are minted fresh for each chosen image', () => {
    const [first, second] = [newBackdropReference(), newBackdropReference()];
    expect(first).toMatch(/^backdrop:[A-Za-z0-9]{20}$/);
    expect(second).not.toBe(first);
  });

  it('store the image under its id for the configuration, values only as parameters', () => {
    const image = { contentType: 'image/png', base64: "iVBORw0K'); DROP TABLE PRINT_CONFIG; --" };
    const statements = storeBackdropStatements(
      'backdrop:Ab3dEfGhIjKlMnOpQr5t',
      image,
      'Conf0000000000000001',
    );
    expect(statements.map((s) => s.params)).toEqual([
      [],
      ['Conf0000000000000001'],
      ['Ab3dEfGhIjKlMnOpQr5t', 'Conf0000000000000001', 'image/png', image.base64],
    ]);
    expect(statements.some((s) => s.query.includes('iVBOR') || s.query.includes('Conf0'))).toBe(
      false,
    );
    expect(() =>
      storeBackdropStatements('blob:http://x/1', image, 'Conf0000000000000001'),
    ).toThrow();
  });
});
