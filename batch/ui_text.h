#pragma once

// Marks a text of the core that the desktop program shows, so that Qt's lupdate takes it into
// the program's translation under `context` (it reads QB_UI_TEXT as QT_TRANSLATE_NOOP, see
// cmake/translations.cmake); the desktop translates it when it shows it. The core has no Qt:
// here the mark is the text itself.
#define QB_UI_TEXT(context, text) text
