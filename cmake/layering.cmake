# Checks that each layer's include root holds only that layer and the layers
# below it: a source of the layer that includes a header of a layer above it
# does not compile. Each check preprocesses an empty source with the layer's
# own include path and one header forced in (-include), as a source in the
# layer's folder that includes it would.
set(layering_dir ${CMAKE_CURRENT_BINARY_DIR}/layering)
file(MAKE_DIRECTORY ${layering_dir})

# vokarin_layering_check(<name> <target> <header> REACHABLE|UNREACHABLE)
function(vokarin_layering_check name target header expected)
    set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
    add_test(NAME layering.${name}
        COMMAND ${CMAKE_CXX_COMPILER} -E -x c++ -o /dev/null
            "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
            -include ${header} /dev/null
        COMMAND_EXPAND_LISTS
        WORKING_DIRECTORY ${layering_dir})
    # The compiler's messages in English, whatever the caller's language.
    set_tests_properties(layering.${name} PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8;LANGUAGE="
        LABELS layering)
    if(expected STREQUAL "UNREACHABLE")
        # The compiler's own words for a header not found, from GCC and clang.
        set_tests_properties(layering.${name} PROPERTIES
            PASS_REGULAR_EXPRESSION "${header}: No such file|'${header}' file not found")
    endif()
endfunction()

vokarin_layering_check(GameReachesItsOwnHeaders vokarin_game game/spin.h REACHABLE)
vokarin_layering_check(GameCannotIncludeTheOddsTool vokarin_game tools/odds/model/simulation/simulator.h UNREACHABLE)
vokarin_layering_check(OddsModelReachesTheGame vokarin_odds_model game/spin.h REACHABLE)
vokarin_layering_check(OddsModelCannotIncludeTheReport vokarin_odds_model tools/odds/report/report.h UNREACHABLE)
vokarin_layering_check(OddsModelCannotIncludeTheCommandLine vokarin_odds_model tools/odds/cli/options.h UNREACHABLE)
vokarin_layering_check(OddsModelCannotIncludeTheTextHelpers vokarin_odds_model tools/odds/text/translation.h UNREACHABLE)
vokarin_layering_check(OddsTextHelpersCannotIncludeTheReport vokarin_odds_text tools/odds/report/report.h UNREACHABLE)
vokarin_layering_check(OddsTextHelpersCannotIncludeTheGame vokarin_odds_text game/spin.h UNREACHABLE)
vokarin_layering_check(OddsReportReachesTheModelAndTheTextHelpers vokarin_odds_report tools/odds/text/translation.h REACHABLE)
vokarin_layering_check(OddsReportCannotIncludeTheCommandLine vokarin_odds_report tools/odds/cli/options.h UNREACHABLE)
vokarin_layering_check(OddsToolReachesTheGame vokarin_odds game/spin.h REACHABLE)
if(TARGET vokarin_window)
    vokarin_layering_check(GameCannotIncludeTheWindow vokarin_game window/qt/game_window.h UNREACHABLE)
    vokarin_layering_check(OddsToolCannotIncludeTheWindow vokarin_odds window/qt/game_window.h UNREACHABLE)
endif()
