#pragma once
// The program speaks Italian whatever the system's language: Qt's own buttons and dialogs ("Sì",
// "Annulla"), and numbers and dates through the default locale.

namespace ui {

// Sets it_IT as the default locale and installs Qt's Italian translations. Call once after the
// application object exists. False when the translations are not installed (texts stay English).
bool useItalian();

}  // namespace ui
