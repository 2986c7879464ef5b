// stubpack: the package builder. See Cli.cpp for the command line.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "Builder.h"
#include "Cli.h"
#include "Inspect.h"
#include "Release.h"
#include "Seeded.h"
#include "StdFile.h"
#include "package/Token.h"
#include "util/SystemInfo.h"

using namespace stubpack;

namespace {

// Tells a failure on standard error; its kind gives the exit code.
int Report(const Status& status) {
  // A failure with an empty message prints nothing and still gives its exit code; verify uses this
  // after printing its own report.
  if (!status.Ok() && !status.Message().empty()) std::cerr << "stubpack: " << status.Message() << "\n";
  return status.ExitCode();
}

uint64_t DrawSeed() {
  // Clock ticks vary from run to run, so each build without --seed draws a different seed.
  return uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^ 0x5DEECE66Dull;
}

Status RunBuild(Invocation& inv) {
  // The drawn seed is cut to at most twelve digits; it is printed below, so the same package can
  // be built again with --seed.
  if (!inv.seedGiven) inv.build.seed = DrawSeed() % 1000000000000ull;
  BuildResult result;
  if (Status status = BuildPackage(inv.build, result); !status.Ok()) return status;
  if (!inv.quiet) {
    for (const std::string& file : result.files) {
      InputFile written;
      // Each written file is reopened only to print its size; a file that fails to open prints 0
      // bytes.
      written.Open(file);
      std::cout << "wrote " << file << " (" << written.Size() << " bytes)\n";
    }
    std::cout << result.blockCount << (result.blockCount == 1 ? " block" : " blocks") << ", seed "
              << inv.build.seed << "\n";
  }
  return Status();
}

Status RunScramble(const Invocation& inv, bool scramble) {
  std::string text;
  if (!ReadWholeFile(inv.operands[0], text))
    return Status::Io("cannot read " + inv.operands[0] + ": " + LastSystemError());
  std::string out;
  if (scramble) {
    Seeded random(inv.seedGiven ? inv.build.seed : DrawSeed());
    // A --key of 0 to 255 is used as it is; a negative scrambleKey means none was given, and a
    // byte is drawn from the seed.
    const uint8_t key = inv.scrambleKey >= 0 ? uint8_t(inv.scrambleKey) : random.Byte();
    out = stub::ScrambleText(text, key);
  } else {
    out = stub::UnscrambleText(text);
  }
  if (!WriteWholeFile(inv.operands[1], out))
    return Status::Io("cannot write " + inv.operands[1] + ": " + LastSystemError());
  return Status();
}

Status Run(Invocation& inv) {
  switch (inv.command) {
    case Command::kHelp:
      std::cout << HelpText(inv.helpTopic);
      return Status();
    case Command::kVersion:
      std::cout << kVersionText;
      return Status();
    case Command::kBuild:
      return RunBuild(inv);
    case Command::kInfo: {
      std::string text;
      Status status = DescribePackage(inv.operands[0], text);
      std::cout << text;
      return status;
    }
    case Command::kVerify: {
      std::string report;
      Status status = VerifyPackage(inv.operands[0], report);
      std::cout << report;
      // The report has said what failed.
      return status.Kind() == FailureKind::kRefused ? Status::Refused("") : status;
    }
    case Command::kTokenScramble:
      std::cout << ScrambledToken(inv.operands[0], inv.seedGiven ? inv.build.seed : DrawSeed()) << "\n";
      return Status();
    case Command::kTokenUnscramble: {
      auto plain = stub::TryUnscrambleToken(inv.operands[0]);
      if (!plain) return Status::Refused("the token fails its check");
      std::cout << *plain << "\n";
      return Status();
    }
    case Command::kScramble:
      return RunScramble(inv, true);
    case Command::kUnscramble:
      return RunScramble(inv, false);
  }
  // Reached only for a command value that none of the cases covers.
  return Status::Usage("no command");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    // Nothing asked: how to ask.
    std::cerr << HelpText("");
    return kExitUsage;
  }
  // "release" is sent on before ParseCommandLine sees the arguments, with its own arguments minus
  // the word itself.
  if (args[0] == "release") return Report(RunRelease({args.begin() + 1, args.end()}));
  Invocation inv;
  if (Status status = ParseCommandLine(args, inv); !status.Ok()) return Report(status);
  return Report(Run(inv));
}
