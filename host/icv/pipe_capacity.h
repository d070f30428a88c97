// A pipe between icv and another program holds 64 KiB by default. A pipe that fills or empties
// every 64 KiB makes its writer or reader wait for the other to be woken, each time, on what is
// often another processor: a conversion's output through such a pipe took twice as long as into
// a file. Widened, the pipe takes the output of a chunk, or gives a chunk of input, at once.
#pragma once

namespace icv {

// Widens the pipe that fd is an end of to 1 MiB, the most that any user may ask for by
// default; leaves it as it is where it is wider already, or where the system refuses. Anything
// else than a pipe is left alone.
void widen_pipe(int fd);

} // namespace icv
