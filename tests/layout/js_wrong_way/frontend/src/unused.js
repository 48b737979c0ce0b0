// Laid out as Prettier says, but with a binding nobody reads.
export function answer() {
  const unused = 1;
  return 42;
}
