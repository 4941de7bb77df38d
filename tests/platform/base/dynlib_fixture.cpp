// A tiny library for the LoadLibrary tests.
extern "C" int OrvexFixtureAnswer() { return 42; }
