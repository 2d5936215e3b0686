// Addresses the record screens lead to. The shell's route table draws these screens; the paths
// are built here so the screens need nothing from the shell above them.

/** The route id of a record not saved yet. */
export const NEW_RECORD_ID = 'n';

export const SIGNIN_ROUTE = '/usr/0/signin';
export const COMPANY_ROUTE = '/usr/0/company';
export const CONFIG_LIST_ROUTE = '/conf/list';

/** The record entry and print screen for a record of a configuration ("n" for a new one). */
export const recordRoute = (configId: string, recordId: string) =>
  `/prnt/${encodeURIComponent(configId)}/${encodeURIComponent(recordId)}/save`;

/** The record list of a configuration. */
export const recordListRoute = (configId: string) => `/prnt/${encodeURIComponent(configId)}/list`;
