// The dashboard's configuration cards as plain elements styled by one rule set, in the look of
// the toolkit's outlined card and outlined button group: a large company has hundreds of cards,
// and the toolkit's components would resolve a dozen style objects for each of them. The cards
// are drawn once per list; the counts, which come later, reach only each card's count line.
import { createContext, useContext } from 'react';
import { Link } from 'react-router-dom';
import { palette } from '@/components/palette';
import { EASE, FONT_FAMILY, StyleRules } from '@/components/plain/style-rules';
import type { PrintConfig } from '@/designer/print-config';
import { NEW_ITEM_ID, routes } from '@/lib/routes';
import { startRecordListLoad } from '@/records/record-list-early-load';

export const CREATE_LABEL = 'CREATE';
export const VIEW_LABEL = 'VIEW';

const fade = (property: string) => `${property} 250ms ${EASE}`;

// Cells: the width of their content below 1200 px, four a row from 1200 px, six from 1536 px,
// 8 px apart (the toolkit's 12-column grid with the cells spanning 3 and 2 columns).
const rules = `
.config-cards { display: flex; flex-wrap: wrap; gap: 8px; }
.config-cards-cell { box-sizing: border-box; flex: 0 0 auto; max-width: 100%; min-width: 0; }
@media (min-width: 1200px) { .config-cards-cell { width: calc((100% - 3 * 8px) / 4); } }
@media (min-width: 1536px) { .config-cards-cell { width: calc((100% - 5 * 8px) / 6); } }
.config-card { box-sizing: border-box; overflow: hidden; color: ${palette.text};
  background-color: ${palette.card}; border: 1px solid ${palette.divider}; border-radius: 4px;
  transition: box-shadow 300ms ${EASE}; }
.config-card-content { box-sizing: border-box; display: flex; flex-direction: column; width: 100%;
  padding: 16px; background-color: ${palette.card}; }
.config-card-count { margin: 0; min-height: 1lh; font-family: ${FONT_FAMILY}; font-weight: 400;
  font-size: 1.5rem; line-height: 1.334; letter-spacing: normal; }
.config-card-name { margin: 0; font-family: ${FONT_FAMILY}; font-weight: 600; font-size: 1rem;
  line-height: 1.5; letter-spacing: 0.00938em; overflow: hidden; text-overflow: ellipsis;
  white-space: nowrap; }
.config-card-divider { margin: 0; flex-shrink: 0; border-width: 0 0 thin; border-style: solid;
  border-color: ${palette.divider}; }
.config-card-actions { box-sizing: border-box; display: flex; align-items: center; padding: 8px; }
.config-card-buttons { display: inline-flex; width: 100%; border-radius: 4px; }
.config-card-button { display: inline-flex; align-items: center; justify-content: center;
  position: relative; box-sizing: border-box; -webkit-tap-highlight-color: transparent;
  background-color: transparent; outline: 0; margin: 0; cursor: pointer; user-select: none;
  vertical-align: middle; appearance: none; text-decoration: none; width: 100%; min-width: 40px;
  padding: 5px 15px; border: 1px solid ${palette.primaryOutline}; border-radius: 4px;
  color: ${palette.primary}; font-family: ${FONT_FAMILY}; font-weight: 500; font-size: 0.875rem;
  line-height: 1.75; letter-spacing: 0.02857em; text-transform: uppercase;
  transition: ${['background-color', 'box-shadow', 'border-color', 'color'].map(fade).join(', ')}; }
.config-card-button:first-child { border-top-right-radius: 0; border-bottom-right-radius: 0;
  border-right-color: transparent; }
.config-card-button:last-child { border-top-left-radius: 0; border-bottom-left-radius: 0;
  margin-left: -1px; }
@media (hover: hover) {
  .config-card-button:hover { background-color: ${palette.primaryHover};
    border-color: ${palette.primary}; }
  .config-card-button:first-child:hover { border-right-color: currentColor; }
}
`;

/** The record counts in list order; none until all are known. */
const CountsContext = createContext<readonly number[] | undefined>(undefined);
export const CountsProvider = CountsContext.Provider;

function CountText({ index }: { index: number }) {
  return <>{useContext(CountsContext)?.[index] ?? ''}</>;
}

function ConfigCard({ config, index }: { config: PrintConfig; index: number }) {
  const id = String(config.id ?? '');
  const name = String(config.configName ?? '');
  return (
    <div className="config-card" data-testid="config-card">
      <div className="config-card-content">
        <h5 className="config-card-count">
          <CountText index={index} />
        </h5>
        {/* A name wider than the window is cut short; the whole name shows on pointing at it. */}
        <p className="config-card-name" title={name}>
          {name.toUpperCase()}
        </p>
      </div>
      <hr className="config-card-divider" />
      <div className="config-card-actions">
        <div className="config-card-buttons" role="group">
          <Link className="config-card-button" to={routes.record.link(id, NEW_ITEM_ID)}>
            {CREATE_LABEL}
          </Link>
          <Link
            className="config-card-button"
            to={routes.recordList.link(id)}
            onClick={() => startRecordListLoad(id)}
          >
            {VIEW_LABEL}
          </Link>
        </div>
      </div>
    </div>
  );
}

/** One card per configuration, in list order; each shows its count once `CountsProvider` has them. */
export function ConfigCards({ configs }: { configs: readonly PrintConfig[] }) {
  return (
    <div className="config-cards">
      <StyleRules name="config-cards" rules={rules} />
      {configs.map((config, index) => (
        <div key={String(config.id ?? index)} className="config-cards-cell">
          <ConfigCard config={config} index={index} />
        </div>
      ))}
    </div>
  );
}
