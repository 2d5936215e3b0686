// The one-time code that proves the account's phone number: five decimal digits, 11111..21111.

/** A uniform number r with 0 <= r < 1 from the platform's cryptographically strong source. */
export function secureUnitRandom(): number {
  const [word] = crypto.getRandomValues(new Uint32Array(1));
  return word / 2 ** 32;
}

/** The code for r: the smallest whole number not below r * 10000 + 11111, as decimal text. */
export function makeOneTimeCode(random: () => number = secureUnitRandom): string {
  return String(Math.ceil(random() * 10000 + 11111));
}
