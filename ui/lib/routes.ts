// Every address of the interface: the pattern the shell's route table matches and the link
// builder the screens navigate with, side by side so the two cannot drift apart.

/** The id that stands for an item not saved yet. */
export const NEW_ITEM_ID = 'n';

const segment = (value: unknown) => encodeURIComponent(String(value ?? ''));

export const routes = {
  /** The start-up gate: sends the signed-in user home, everyone else to sign-in. */
  startup: { pattern: '/', link: () => '/' },
  home: { pattern: '/app/0/home', link: () => '/app/0/home' },
  configList: { pattern: '/conf/list', link: () => '/conf/list' },
  /** The designer of a print configuration ("n" for a new one). */
  designer: {
    pattern: '/conf/:id/save',
    link: (configId: string) => `/conf/${segment(configId)}/save`,
  },
  /** The record entry and print screen for a record of a configuration ("n" for a new one). */
  record: {
    pattern: '/prnt/:c/:id/save',
    link: (configId: string, recordId: string) =>
      `/prnt/${segment(configId)}/${segment(recordId)}/save`,
  },
  /** The record list of a configuration. */
  recordList: {
    pattern: '/prnt/:id/list',
    link: (configId: string) => `/prnt/${segment(configId)}/list`,
  },
  signin: { pattern: '/usr/0/signin', link: () => '/usr/0/signin' },
  company: { pattern: '/usr/0/company', link: () => '/usr/0/company' },
  /** A user's edit page; no screen of this build draws it. */
  userEdit: {
    pattern: '/suser/:id/save',
    link: (userId: unknown) => `/suser/${segment(userId)}/save`,
  },
} as const;
