// Test support: a promise with its settle functions, to hold a call open while a screen is
// looked at, and to answer calls in an order the test chooses.
export function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}
