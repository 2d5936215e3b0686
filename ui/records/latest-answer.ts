// Keeps only the latest of several overlapping requests: each request takes a ticket, and its
// answer counts only while no later request has taken one.

export interface LatestAnswerGate {
  /** Starts a request; the function answers whether it is still the latest one. */
  begin(): () => boolean;
}

export function latestAnswerGate(): LatestAnswerGate {
  let issued = 0;
  return {
    begin() {
      const ticket = ++issued;
      return () => ticket === issued;
    },
  };
}
