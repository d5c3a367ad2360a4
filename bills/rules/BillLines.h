// The bill work table: the lines of the bill being entered.
#pragma once

class TDemoDM;

// Reloads qsplsb with every work line in entry order.
void OpenWorkLines(TDemoDM& dm);
