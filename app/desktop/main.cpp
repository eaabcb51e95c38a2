// The desktop executable: a window (or a headless run), the command line, the main loop.
#include <exception>
#include <iostream>

#include "app/App.h"
#include "app/Options.h"
#include "engine/core/DataError.h"

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::ParseOptions(argc - 1, argv + 1);
    if (!parsed.error.empty()) {
        std::cerr << "runedash: " << parsed.error << "\n" << app::Usage();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << app::Usage();
        return 0;
    }
    try {
        app::App game(parsed.options);
        game.Start();
        while (!game.done())
            game.Tick();
        game.Finish();
        std::cout << game.Summary() << std::endl;
    } catch (const eng::DataError& e) {
        // Bad data: the message names the file and the place.
        std::cerr << e.what() << std::endl;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "runedash: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
