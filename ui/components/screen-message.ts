// What a screen or a panel reports in its one message line: an outcome, a notice or a failure.

export interface ScreenMessage {
  text: string;
  error: boolean;
}

export const NO_MESSAGE: ScreenMessage = { text: '', error: false };
