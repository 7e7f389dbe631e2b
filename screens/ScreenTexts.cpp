/*
 * Supplies the fixed texts of the exit screen and the information screens, each built once from a
 * list of lines. The texts are: the advertisement, the help, the more-songs columns, the order
 * form and the sound advice. Each accessor keeps its text in a function-local static that is
 * initialised on first call, which C++ makes thread-safe, and returns a const reference. Every
 * caller therefore shares one QString that lasts until the program ends. The line layout carries
 * the format: tabs mark columns in the more-songs text, and the order form's blanks count on equal
 * character widths.
 */
#include "screens/ScreenTexts.h"

#include <initializer_list>

namespace cantorel {

namespace {

// Joins the lines into one string and appends CR LF after each one, the last included. fromLatin1
// maps each byte to one character, so the literals must stay Latin-1. Two lines "a" and "b" give
// "a\r\nb\r\n".
QString linesOf(std::initializer_list<const char*> lines)
{
    QString text;
    for (const char* line : lines) {
        // Each piece is appended in order, so the lines keep the order of the list.
        text += QString::fromLatin1(line);
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace

const QString& offerText()
{
    // The first two lines are the heading and the offer; the bulleted items follow, one per line.
    static const QString text = linesOf({
        "SPECIAL OFFER FROM QUAVERLANE SONGWORKS",
        "Buy any song collection for $19.95 and get our Sing-Along CD free.",
        "* The Parlour Song Collection for your player piano",
        "* The Campfire Song Collection for your player piano",
        "* The Hymns and Carols Collection for your player piano",
        "* Roll Writer: write your own player piano songs",
        "* Chord Builder: learn the chords on your computer keyboard",
        "* Metronome Plus: a practice metronome with accent patterns",
        "* Ear Trainer: interval and chord quizzes",
        "* Sight Reader: note reading drills on a scrolling staff",
        "* Tune Finder: hum a tune and see its notes",
        "* Scale Book: every scale on the on-screen piano",
        "* Harmony Helper: a second voice for any melody",
        "* Free updates for a year after your order",
        "* Technical support by e-mail: help@quaverlane.example.com",
    });
    // The reference stays valid after return because the string is static.
    return text;
}

const QString& helpText()
{
    // The leading spaces of the first line push the title toward the middle. The control
    // descriptions start with a space and their continuation lines do not, which sets each
    // control's name apart.
    static const QString text = linesOf({
        "         CANTOREL",
        "Requirements: Pentium 133, sound, Windows 95, 98, NT, or 2000.",
        "The SONGS  are files with the extensions .ppr in the folder with this program.",
        " FEATURES: Over 100 different MIDI voices,  programmable computer ",
        "keyboard plays chords and melodies with full sound and MIDI controls.",
        "CONTROLS >OPEN: Select a song, and view the words. ",
        " PLAY: Hear full accompianment and view scrolling words to the selected song.",
        "Current line will be highlighted behind the bouncing cursor and will scroll ",
        "a split beat before time to sing.",
        " MELODY: Hear only the melody line and view words to the selected song.",
        " PAUSE: Use this control to switch between PLAY and MELODY and to pause.",
        " MIDI: Click for access to all settings and information, including volume,",
        "instruments, sounds, MIDI devices, help and troubleshooting. This control",
        "is available while a song is playing. Set song key here also.",
        " RESET: Clears the words and the selected song. Click OPEN to replay the song",
        "or select another. Also resets the MIDI controls to initial settings.",
        " EXIT: Closes the program.",
        " PIANO KEYBOARD: Pick out your own tunes with the keyboard and mouse.",
        " SCROLLING TEXT: Copy words for printing by highlighting and choosing copy",
        "from rightclick menu. Paste into word processor and print them out.",
    });
    return text;
}

const QString& moreSongsText()
{
    // The columns are separated by tabs; the screen puts its tab stops past the widest title.
    static const QString text = linesOf({
        "                    MORE SONGS FOR YOUR PLAYER PIANO: THE PARLOUR SONG COLLECTION",
        "",
        "Amazing Grace\tBeautiful Dreamer\tALSO AVAILABLE:",
        "Aura Lee\tCamptown Races\tThe Campfire Song Collection",
        "Clementine\tDanny Boy\tThe Hymns and Carols Collection",
        "Down in the Valley\tGreensleeves",
        "Home on the Range\tJingle Bells\tORDERING INFORMATION:",
        "My Bonnie\tOh! Susanna\tEach collection is $19.95,",
        "Red River Valley\tShenandoah\tpostage included.",
        "Silent Night\tSwing Low, Sweet Chariot\tSend your order to:",
        "Yankee Doodle\tAuld Lang Syne\tQuaverlane Songworks",
        "Sweet Betsy from Pike\tBlue Tail Fly\t12 Fermata Lane",
        "\t\tHarmony Falls, EX 00000",
        "\t\tE-mail:",
        "\t\tsongs@quaverlane.example.com",
        "",
        "Please use the order form: open it, highlight the whole form, choose Copy from the",
        "right-click menu, paste it into your word processor and print it out.",
    });
    return text;
}

const QString& orderFormText()
{
    // The runs of underscores are the blanks to fill in. Because the label widths are padded with
    // spaces, the blanks only start in one column when every character has the same width.
    static const QString text = linesOf({
        "                 QUAVERLANE SONGWORKS ORDER FORM",
        "",
        "Ordering Information",
        "",
        "  ____  The Parlour Song Collection",
        "  ____  The Campfire Song Collection",
        "  ____  The Hymns and Carols Collection",
        "",
        "Each collection is $19.95, postage included. Tick the ones you want.",
        "",
        "Name:    ____________________________________________",
        "",
        "Address: ____________________________________________",
        "",
        "City:    ____________________________________________",
        "",
        "Email:   ____________________________________________",
        "",
        "Send this form with your payment to:",
        "  Quaverlane Songworks",
        "  12 Fermata Lane",
        "  Harmony Falls, EX 00000",
        "",
        "For more information write to songs@quaverlane.example.com",
    });
    return text;
}

const QString& troubleText()
{
    // The text has five paragraphs, separated by empty lines: choosing the output device, the
    // desktop's volume settings, the synthesizer's sound bank and a test with another program, and
    // a closing note.
    static const QString text = linesOf({
        "                    Sound Troubleshooting",
        "",
        "If no sound comes when you play a song or click a key, first check",
        "which output the program plays through. Click MIDI on the control bar",
        "and open the Devices menu of the MIDI settings window. Its first entry",
        "is the built-in synthesizer, which plays through the desktop's sound",
        "output; the entries after it are the ALSA and JACK MIDI ports of this",
        "computer: a sound card's synthesizer, a USB MIDI interface or keyboard,",
        "or a software synthesizer. Choose another entry and try a key of the",
        "test keyboard. An external instrument must be switched on and connected,",
        "and a software synthesizer must be running before the program starts.",
        "Reset MIDI brings an instrument back to its sounds after another",
        "program has changed them.",
        "",
        "Next look at the desktop's sound settings. The Show Volume button of the",
        "MIDI settings window opens the volume mixer (pavucontrol). Make sure that",
        "neither the output device nor this program is muted or turned low, and",
        "that the sound goes to the device your speakers or headphones are on.",
        "In a terminal, alsamixer shows the sound card's own controls: M unmutes",
        "a channel, and the arrow keys set its level.",
        "",
        "The built-in synthesizer needs the General MIDI SoundFont: make sure the",
        "package fluid-soundfont-gm is installed (it provides the file",
        "/usr/share/sounds/sf2/default-GM.sf2). Then check that another program",
        "plays MIDI files, for example fluidsynth or a media player with MIDI",
        "support. If no program makes a sound, the fault lies in the system's",
        "sound setup rather than in this program. A program that holds the sound",
        "card or a MIDI port to itself can also keep the sound from coming",
        "through: close it and start this program again.",
        "",
        "Thank you for singing along with Cantorel. New song collections are on",
        "their way, each as plain song files that play in this version, and a",
        "new version of the program with a song editor will follow. If there is",
        "a song you would like as a player piano roll, write to us at",
        "songs@quaverlane.example.com and we will transcribe it for $5.00.",
        "The next collection, Songs of the Sea, is planned for the spring.",
    });
    // The Trouble screen shows this text in a scrolling read-only box.
    return text;
}

} // namespace cantorel
