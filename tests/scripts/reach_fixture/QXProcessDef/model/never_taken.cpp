// A member nothing references: the link never takes it.
int NeverTaken(long n) { return static_cast<int>(n % 5); }
int NeverTakenEither() { return 3; }
