// Not built: a widget that keeps the data module in a global and opens the program's connection by its
// name, planted into the global-module check to prove that the check names both lines.
extern TDemoDM* PlantedModule;

void PlantedWidgetLoad() {
    report::Report report(QSqlDatabase::database(TDemoDM::democnn, false));
}
