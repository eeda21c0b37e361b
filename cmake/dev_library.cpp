// The development library holds no code of its own: it re-exports the module's static library
// whole, so that every test and benchmark executable shares one copy of it.
