// The interface's route paths. Screens navigate with these; parameters are filled by the helpers.

export const STARTUP_PATH = '/';
export const HOME_PATH = '/app/0/home';
export const CONFIG_LIST_PATH = '/conf/list';
export const DESIGNER_PATH = '/conf/:id/save';
export const RECORD_PATH = '/prnt/:c/:id/save';
export const RECORD_LIST_PATH = '/prnt/:id/list';
export const SIGNIN_PATH = '/usr/0/signin';
export const COMPANY_PATH = '/usr/0/company';

/** The id that stands for an item not saved yet. */
export const NEW_ITEM_ID = 'n';

export const designerPath = (configId: string) => `/conf/${configId}/save`;
export const recordPath = (configId: string, recordId: string) => `/prnt/${configId}/${recordId}/save`;
export const recordListPath = (configId: string) => `/prnt/${configId}/list`;
