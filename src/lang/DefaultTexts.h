#pragma once

#include <QStringList>

// Size of the text table: the number of built-in texts and the bound for
// language-file indices.
inline constexpr int kTextTableSize = 2500;

// The built-in English texts in index order. Entries no window uses hold a
// single blank so that every index can be read.
QStringList defaultTexts();
