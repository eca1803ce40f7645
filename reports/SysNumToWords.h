#pragma once

#include <QString>
#include <QtGlobal>

// Amounts of money in upper-case English words, for printing on documents:
// "TWENTY ONE RANDS AND FIVE  CENTS ". The blanks are part of the layout the
// document templates were written against (a lone blank before teens, two
// before "CENTS", one after the last word), so they are kept as they are.

// `xNumber` in words, each word followed by one blank ("ONE HUNDRED  FIFTEEN ").
// Empty for a negative number, and for 10^15 or more, which the scale words
// do not reach.
QString ntw_GetWords(qint64 xNumber);

// The amount, rounded to cents (half to even), as rand words and cent words:
// "... RANDS ONLY " when there are no cents, "... RANDS AND ...  CENTS "
// otherwise; a negative amount starts with "MINUS ". Never raises: an amount
// whose rands the words cannot reach (10^15 or more, or not a number at all)
// gets empty rand words.
QString ntw_NumToWords(double xNumber);
