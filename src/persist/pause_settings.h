#pragma once
// The [Pause] section of settings.ini:
//   FullScreen=0|1                  pause while a window covers its whole monitor
//   Apps=name.exe;other.exe         pause while one of these programs is in front
// Written only once the pause has been used, so a file that never used it keeps
// the lines it always had. A bad value gets its default and one log line.
#include <string>
#include <string_view>
#include <vector>

namespace persist {

inline constexpr char16_t kPauseSection[] = u"Pause";

void LoadPauseSettings(const std::u16string& path);
void SavePauseSettings(const std::u16string& path);

// "a.exe; b.exe;;A.EXE" -> {"a.exe", "b.exe"}: blanks around names and empty
// names dropped, a name listed twice (without regard to case) kept once.
std::vector<std::u16string> ParseProgramList(std::u16string_view text);
std::u16string ProgramListText(const std::vector<std::u16string>& apps);

}  // namespace persist
