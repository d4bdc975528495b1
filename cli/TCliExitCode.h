#pragma once
// Exit codes of the command-line generator.

enum TCliExitCode : int {
  kExitOk = 0,
  kExitUsage = 2,        // bad option or argument; the message names it and the usage follows
  kExitInput = 3,        // an input file cannot be read
  kExitGenerate = 4,     // the generation failed
  kExitOutput = 5,       // the output file cannot be written
  kExitInterrupted = 130 // Ctrl+C (128 + the signal number for other stop signals)
};
