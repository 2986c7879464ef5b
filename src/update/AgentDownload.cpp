/*
 * Extracts the still-scrambled token part of inform-file content through SplitInformFile.
 */
#include "update/AgentDownload.h"

#include "update/InformFile.h"

namespace stub {

std::string InformFileToken(const std::string& content) { return SplitInformFile(content).token; }

}  // namespace stub
