#include "zeb_main.h"

#include "ui/application.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    return RunZeb(app);
}
