#include "data/DataSet.h"

DataSet &DS()
{
    static DataSet data;
    return data;
}

InitDataHooks &DataHooks()
{
    static InitDataHooks hooks;
    return hooks;
}
