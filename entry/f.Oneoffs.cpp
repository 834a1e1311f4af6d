#include "f.Oneoffs.h"

TfOneoffs* fOneoffs = nullptr;

TfOneoffs::TfOneoffs(QWidget* parent) : QWidget(parent) { setObjectName("fOneoffs"); }

void TfOneoffs::SQLDataToGrid() {}
