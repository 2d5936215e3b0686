// Test support: a simulated user that types and clicks without waiting on a timer between
// keys. With the default pause every key of a typed text waits for the event loop to come round,
// which on a loaded machine adds up past any test's time limit; the events are the same.
import userEvent from '@testing-library/user-event';

export const instantUser = () => userEvent.setup({ delay: null });
