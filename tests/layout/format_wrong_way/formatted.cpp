// Formatted as the repository says.
int answer() { return 42; }
