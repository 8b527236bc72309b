#pragma once

namespace velmar {

// Registers the nib of a command-tab lesson view: the lesson's step, title and hint, and for the
// tap-Tab lesson a field for the target title connected as "searchTargetTextField". The texts name
// the keys with the platform's symbols ("Hold ⌘"); each load shows them as the session names them.
void registerLessonNib(const char* name,
                       const char* step,
                       const char* title,
                       const char* hint,
                       bool withTarget);

}  // namespace velmar
