#pragma once

namespace velmar {

// Registers the nib of a command-tab lesson view: the lesson's step, title and hint, and for the
// tap-Tab lesson a field for the target title connected as "searchTargetTextField".
void registerLessonNib(const char* name,
                       const char* step,
                       const char* title,
                       const char* hint,
                       bool withTarget);

}  // namespace velmar
