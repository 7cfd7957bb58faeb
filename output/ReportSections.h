#pragma once
// The fixed-layout sections of the report, appended to the open print job: the parameter block, the element
// table and the two tables of the structure model.
#include <QString>

void PrintParams();
void PrintElements();
void PrintModel();
void PrintModelIMFP();

// The number as its shortest decimal text, with the locale's decimal separator.
QString ShortestNumber(double value);
