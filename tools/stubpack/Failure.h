// How stubpack's operations fail. Each failure says what kind it is where it
// happens, and the kind alone decides the exit code.
#pragma once

#include <string>
#include <utility>

namespace stubpack {

enum class FailureKind {
  kNone,     // done
  kRefused,  // the answer is no: a build the stub would refuse or misread, a
             // package that fails verification, a token that fails its check
  kUsage,    // the command line is wrong (an unknown option, a value out of range)
  kIo,       // a file could not be read or written
};

// Exit codes, one per kind.
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;
constexpr int kExitIo = 3;

class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Refused(std::string message) { return Status(FailureKind::kRefused, std::move(message)); }
  static Status Usage(std::string message) { return Status(FailureKind::kUsage, std::move(message)); }
  static Status Io(std::string message) { return Status(FailureKind::kIo, std::move(message)); }

  bool Ok() const { return kind_ == FailureKind::kNone; }
  FailureKind Kind() const { return kind_; }
  const std::string& Message() const { return message_; }
  int ExitCode() const {
    switch (kind_) {
      case FailureKind::kNone: return kExitOk;
      case FailureKind::kRefused: return kExitRefused;
      case FailureKind::kUsage: return kExitUsage;
      case FailureKind::kIo: return kExitIo;
    }
    return kExitUsage;
  }

 private:
  Status(FailureKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}
  FailureKind kind_ = FailureKind::kNone;
  std::string message_;
};

}  // namespace stubpack
