#include "main_procedure.h"

#include "postal_directory.h"
#include "tapplication.h"
#include "tfqel.h"

void MAIN() {
  APTTBROJ = nullptr;  // no directory until the main window builds it
  APPLICATION->setLanguage(2);
  APPLICATION->setTitle(ProgramTitle);
  APPLICATION->Initialize();
  TFQEL* fQEL = nullptr;
  APPLICATION->CreateForm(fQEL);
  APPLICATION->Run();
}
