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

int Error(const std::string& message, int code) {
  std::cerr << "stubpack: " << message << "\n";
  return code;
}

uint64_t DrawSeed() {
  return uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^ 0x5DEECE66Dull;
}

int RunBuild(Invocation& inv) {
  if (!inv.seedGiven) inv.build.seed = DrawSeed() % 1000000000000ull;
  BuildResult result;
  std::string error;
  if (!BuildPackage(inv.build, result, error)) {
    // Missing or unreadable inputs are I/O errors; everything else a refusal.
    const bool io = error.rfind("cannot ", 0) == 0;
    return Error(error, io ? kExitIo : kExitFailed);
  }
  if (!inv.quiet) {
    for (const std::string& file : result.files) {
      InputFile written;
      written.Open(file);
      std::cout << "wrote " << file << " (" << written.Size() << " bytes)\n";
    }
    std::cout << result.blockCount << (result.blockCount == 1 ? " block" : " blocks") << ", seed "
              << inv.build.seed << "\n";
  }
  return kExitOk;
}

int RunScramble(const Invocation& inv, bool scramble) {
  std::string text;
  if (!ReadWholeFile(inv.operands[0], text)) return Error("cannot read " + inv.operands[0], kExitIo);
  std::string out;
  if (scramble) {
    Seeded random(inv.seedGiven ? inv.build.seed : DrawSeed());
    const uint8_t key = inv.scrambleKey >= 0 ? uint8_t(inv.scrambleKey) : random.Byte();
    out = stub::ScrambleText(text, key);
  } else {
    out = stub::UnscrambleText(text);
  }
  if (!WriteWholeFile(inv.operands[1], out)) return Error("cannot write " + inv.operands[1], kExitIo);
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "release") return RunRelease({args.begin() + 1, args.end()});
  Invocation inv;
  std::string error;
  if (!ParseCommandLine(args, inv, error)) return Error(error, kExitUsage);

  switch (inv.command) {
    case Command::kHelp:
      std::cout << HelpText(inv.helpTopic);
      return kExitOk;
    case Command::kVersion:
      std::cout << kVersionText;
      return kExitOk;
    case Command::kBuild:
      return RunBuild(inv);
    case Command::kInfo: {
      std::string text;
      if (!DescribePackage(inv.operands[0], text, error)) return Error(error, kExitIo);
      std::cout << text;
      return kExitOk;
    }
    case Command::kVerify: {
      std::string report;
      const bool ok = VerifyPackage(inv.operands[0], report);
      std::cout << report;
      return ok ? kExitOk : kExitFailed;
    }
    case Command::kTokenScramble:
      std::cout << ScrambledToken(inv.operands[0], inv.seedGiven ? inv.build.seed : DrawSeed()) << "\n";
      return kExitOk;
    case Command::kTokenUnscramble: {
      auto plain = stub::TryUnscrambleToken(inv.operands[0]);
      if (!plain) return Error("the token fails its check", kExitFailed);
      std::cout << *plain << "\n";
      return kExitOk;
    }
    case Command::kScramble:
      return RunScramble(inv, true);
    case Command::kUnscramble:
      return RunScramble(inv, false);
  }
  return kExitUsage;
}
