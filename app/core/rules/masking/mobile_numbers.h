#pragma once

#include "app/core/rules/masking/secret_marks.h"

#include <QString>
#include <QStringView>

// Marks every Korean mobile number in `text`, whatever its written form: 010, 011 and 016 to 019, then
// three or four digits, then four; from abroad as +82, 82 or 0082 with the prefix's 0 or without it
// (also "(0)"); digits of any script (full-width, Arabic-Indic, ...); between the groups any run of
// blanks, dashes of any kind, dots, slashes, underscores, brackets, invisible format characters or
// combining marks. The number must begin and end where runs of digits do: a longer run of digits (an
// order number, a date) is not one.
void markMobileNumbers(QStringView text, SecretMarks& marks);

// Where the run of digits and of what may join them that reaches `end` begins (`end` when none does):
// a number in it could still grow were the text longer.
qsizetype mobileNumberRunStart(QStringView text, qsizetype end);

// What a masked number shows: "***-****-" and its last four digits, in ASCII whatever their script or
// escape.
QString maskedMobileNumber(QStringView written);
