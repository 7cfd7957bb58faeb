#pragma once
// A full homogeneous data set from the shipped library for the window benchmarks: 20 element lines, 40
// experiments with name and time labels, explicit IMFPs and contamination factors.
void FillLibraryDataSet();
