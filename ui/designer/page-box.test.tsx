import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/react';

afterEach(cleanup);
import { PageBox } from '@/designer/page-box';
import { newComponent } from '@/designer/print-config';

const comps = [
  { ...newComponent(), id: 'a', content: 'First', x: 12.5, y: -4, w: 120, size: 10.5 },
  { ...newComponent(), id: 'b', type: 'image', content: 'Hidden' },
  { ...newComponent(), id: 'c', content: 'Third', color: '#123456', font: 'Arial' },
];

describe('PageBox', () => {
  it('draws the page in millimetres and each text component at its pixel place', () => {
    render(<PageBox widthMm={210} heightMm={290} components={comps} selected={2} />);
    const box = screen.getByTestId('page-box');
    expect(box.style.width).toBe('210mm');
    expect(box.style.height).toBe('290mm');
    expect(box.style.backgroundImage).toBe('');
    const texts = screen.getAllByTestId('page-text');
    expect(texts.map((t) => t.textContent)).toEqual(['First', 'Third']);
    expect(texts[0].style).toMatchObject({
      left: '12.5px',
      top: '-4px',
      width: '120px',
      fontSize: '10.5px',
    });
    expect(texts[0].style.borderStyle).toBe('none');
    expect(texts[1].style.border).toBe('1px solid rgb(255, 0, 0)');
    expect(texts[1].style.fontFamily).toBe('Arial');
  });

  it('gives the page no size while a dimension is not a number, and stretches a backdrop', () => {
    render(<PageBox widthMm={NaN} heightMm={100} components={[]} background="blob:http://x/1" />);
    const box = screen.getByTestId('page-box');
    expect(box.style.width).toBe('');
    expect(box.style.height).toBe('100mm');
    expect(box.style.backgroundImage).toContain('blob:http://x/1');
    expect(box.style.backgroundSize).toBe('100% 100%');
  });

  it('draws supplied values read-only and reports presses and clicks by list position', () => {
    const events: string[] = [];
    render(
      <PageBox
        widthMm={100}
        heightMm={100}
        components={comps}
        textOf={(comp) => `value of ${comp.id}`}
        onComponentMouseDown={(i) => events.push(`down ${i}`)}
        onComponentClick={(i) => events.push(`click ${i}`)}
      />,
    );
    fireEvent.mouseDown(screen.getByText('value of c'));
    fireEvent.click(screen.getByText('value of c'));
    expect(events).toEqual(['down 2', 'click 2']);
    expect(screen.queryByText('First')).toBeNull();
  });
});
