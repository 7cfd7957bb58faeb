#pragma once
// A data set that uses every stored table to its limits (20 lines, 40 experiments, 5 layers, notes), with
// values that differ from every empty marker, for file round trips and the file benchmark.
#include <QByteArray>

void FillFullDataSet();
// Every table a data file stores, as raw bytes in a fixed order (floats by their bit patterns).
// template_ leaves out what a template does not keep.
QByteArray StoredTables(bool template_ = false);
