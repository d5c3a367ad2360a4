// The waiting list: today's entries in calling order.
#pragma once

class TDemoDM;

// Reloads qwcx with today's waiting entries, group by group in calling order.
void LoadTodayWaitingList(TDemoDM& dm);
