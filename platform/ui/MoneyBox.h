// A text box that holds an amount of money: once left, it shows the amount to the cent, half up,
// as it will be stored. A text that is not an amount stays as typed for the save to refuse.
#pragma once

class QLineEdit;

void RoundMoneyWhenLeft(QLineEdit* box);
