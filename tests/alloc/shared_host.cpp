// The reliability tests' host and representative inputs, compiled into this
// program as well: its sweep calls the filter the same way.
#include "reliability/host_calls.cpp"
#include "reliability/samples.cpp"
