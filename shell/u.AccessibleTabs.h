// What a screen reader learns about a tab bar. Qt's own description of a tab reports every tab
// as enabled and lists hidden tabs as if they were there; ours lists only the tabs a person can
// see, and says which of them cannot be chosen now.
#pragma once

// Installs the description for every tab bar of the program; safe to call more than once.
void InstallAccessibleTabs();
