/*
 * The Windows part of TGFileInfo: reading a package by path, sizing temporary space by the
 * folder's drive cluster size, and language texts. LangString chooses through the one process-wide
 * LanguageChoice, so the first language table asked about fixes the language for every later
 * object.
 */
#include <windows.h>

#include "package/TGFileInfo.win.h"
#include "ui/LanguageName.win.h"
#include "util/Files.win.h"
#include "util/PackedText.h"
#include "util/Text.h"

namespace stub {

TGFileInfo::TGFileInfo(const std::string& path) {
  FileSource source;
  // A missing or unopenable file leaves the default object; otherwise the stream constructor
  // builds a whole object that is assigned over this one.
  if (!FileExists(path) || !source.Open(path)) return;
  *this = TGFileInfo(source);
}

double TGFileInfo::TempSpaceNeeded(const std::string& folder) const {
  return TempSpaceForClusterSize(DriveClusterSize(folder));
}

LanguageChoice& ProcessLanguageChoice() {
  // Created on its first call and shared by every later one.
  static LanguageChoice choice;
  return choice;
}

std::string TGFileInfo::LangString(const char* key, const char* fallback) const {
  return LanguageValue(ProcessLanguageChoice().EntryFor(languageTable_, UserLanguageName()), key, fallback);
}

int32_t TGFileInfo::Charset() const { return StrToIntDef(LangString("Charset", "0"), 0); }
int32_t TGFileInfo::FontSize() const { return StrToIntDef(LangString(PackedText("FontSize"), "8"), 8); }
std::string TGFileInfo::FontName() const { return LangString(PackedText("FontName"), "Tahoma"); }

}  // namespace stub
