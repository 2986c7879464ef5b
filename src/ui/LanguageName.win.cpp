/*
 * Returns the name of the thread locale's primary language, computed once per process.
 */
#include <windows.h>

#include "ui/LanguageName.win.h"

namespace stub {

std::string UserLanguageName() {
  static const std::string name = LanguageNameOf(PrimaryLanguageOf(GetThreadLocale()));
  return name;
}

}  // namespace stub
