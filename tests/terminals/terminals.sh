# The terminals of the tier, sourced by run-tier. Each has a `<name>_class` (its window's
# class, for xdotool), a `<name>_commands` (what it needs on the PATH), a `<name>_configure
# HOME` that writes its settings into a fresh home, and a `<name>_start COMMAND...` that opens
# it at 80 x 25 in DejaVu Sans Mono 11 with the command in place of a shell, and, where the
# terminal can show no fade at all, a `<name>_shows_no_fade` that says why. Each runs on an X
# display of its own with nothing else on it.
# Settings are only those the tier needs: the size and font, no scroll bar, no menu bar, no
# blinking cursor (so that screenshots see it), and the terminal's own uses of F1, F10 and
# Alt+letter turned off where it has them, so that the keys reach the program.

# Run by default, and in CI.
tier_terminals="xterm rxvt-unicode konsole xfce4-terminal pterm st"
# Run when named (make test-terminals TERMINALS=..., which installs them).
tier_more_terminals="kitty alacritty mlterm zutty qterminal lxterminal tmux-in-xterm screen-in-xterm eterm terminology"

TIER_FONT_FAMILY="DejaVu Sans Mono"
TIER_FONT_POINTS=11

xterm_class=XTerm
xterm_commands=xterm
xterm_configure() { :; }
xterm_start() {
    xterm -fa "$TIER_FONT_FAMILY" -fs "$TIER_FONT_POINTS" -geometry 80x25+0+0 -e "$@"
}

rxvt_unicode_class=URxvt
rxvt_unicode_commands=urxvt
rxvt_unicode_configure() { :; }
rxvt_unicode_start() {
    urxvt -fn "xft:$TIER_FONT_FAMILY:size=$TIER_FONT_POINTS" -geometry 80x25+0+0 +sb -e "$@"
}

konsole_class=konsole
konsole_commands=konsole
konsole_configure() {
    mkdir -p "$1/.config" "$1/.local/share/konsole"
    cat > "$1/.config/konsolerc" <<END
[Desktop Entry]
DefaultProfile=Tier.profile

[KonsoleWindow]
RememberWindowSize=false
END
    cat > "$1/.local/share/konsole/Tier.profile" <<END
[Appearance]
Font=$TIER_FONT_FAMILY,$TIER_FONT_POINTS,-1,5,50,0,0,0,0,0

[General]
Name=Tier
Parent=FALLBACK/
TerminalColumns=80
TerminalRows=25

[Scrolling]
ScrollBarPosition=2

[Terminal Features]
BlinkingCursorEnabled=false
END
}
konsole_start() {
    dbus-run-session -- konsole --hide-menubar --hide-tabbar -e "$@"
}

xfce4_terminal_class=Xfce4-terminal
xfce4_terminal_commands=xfce4-terminal
xfce4_terminal_configure() {
    mkdir -p "$1/.config/xfce4/terminal"
    cat > "$1/.config/xfce4/terminal/terminalrc" <<END
[Configuration]
FontName=$TIER_FONT_FAMILY $TIER_FONT_POINTS
FontUseSystem=FALSE
MiscCursorBlinks=FALSE
MiscMenubarDefault=FALSE
MiscToolbarDefault=FALSE
MiscDefaultGeometry=80x25
MiscConfirmClose=FALSE
ScrollingBar=TERMINAL_SCROLLBAR_NONE
ShortcutsNoHelpkey=TRUE
ShortcutsNoMenukey=TRUE
ShortcutsNoMnemonics=TRUE
END
}
xfce4_terminal_start() {
    dbus-run-session -- xfce4-terminal --disable-server --geometry 80x25+0+0 -x "$@"
}

# PuTTY's terminal; its blinking cursor is off by default.
pterm_class=pterm
pterm_commands=pterm
pterm_configure() { :; }
pterm_start() {
    pterm -fn "$TIER_FONT_FAMILY $TIER_FONT_POINTS" -geometry 80x25+0+0 +sb -e "$@"
}

# Debian's stterm; its font is a fontconfig pattern, its cursor never blinks by default.
st_class=St
st_commands=st
st_configure() { :; }
st_start() {
    st -f "$TIER_FONT_FAMILY:size=$TIER_FONT_POINTS" -g 80x25+0+0 -e "$@"
}

# OpenGL ones draw with Mesa's software renderer (LIBGL_ALWAYS_SOFTWARE, set by run-tier).
kitty_class=kitty
kitty_commands=kitty
kitty_configure() {
    mkdir -p "$1/.config/kitty"
    cat > "$1/.config/kitty/kitty.conf" <<END
font_family $TIER_FONT_FAMILY
font_size $TIER_FONT_POINTS
remember_window_size no
initial_window_width 80c
initial_window_height 25c
cursor_blink_interval 0
shell_integration disabled
confirm_os_window_close 0
END
}
kitty_start() {
    kitty "$@"
}

alacritty_class=Alacritty
alacritty_commands=alacritty
alacritty_configure() {
    mkdir -p "$1/.config/alacritty"
    cat > "$1/.config/alacritty/alacritty.yml" <<END
window:
  dimensions:
    columns: 80
    lines: 25
font:
  normal:
    family: $TIER_FONT_FAMILY
  size: $TIER_FONT_POINTS
cursor:
  style:
    blinking: Never
END
}
alacritty_start() {
    alacritty -e "$@"
}

mlterm_class=mlterm
mlterm_commands=mlterm
mlterm_configure() {
    mkdir -p "$1/.mlterm"
    echo "DEFAULT = $TIER_FONT_FAMILY" > "$1/.mlterm/aafont"
}
# mlterm's font size is in pixels: 11 points at 96 dpi.
mlterm_start() {
    mlterm --type=xft --aa=true --fontsize=15 --geometry=80x25+0+0 --sbmod=none -e "$@"
}

zutty_class=Zutty
zutty_commands=zutty
zutty_configure() { :; }
zutty_start() {
    zutty -fontpath /usr/share/fonts/truetype/dejavu -font DejaVuSansMono -fontsize 15 -geometry 80x25 -e "$@"
}

# Its size is in pixels, taken only as the size saved at exit: a little over 80 x 25 cells
# of 9 x 18.
qterminal_class=qterminal
qterminal_commands=qterminal
qterminal_configure() {
    mkdir -p "$1/.config/qterminal.org"
    cat > "$1/.config/qterminal.org/qterminal.ini" <<END
[General]
fontFamily=$TIER_FONT_FAMILY
fontSize=$TIER_FONT_POINTS
MenuVisible=false
ScrollbarPosition=0
TabsPosition=0
HideTabBarWithOneTab=true
BorderlessVisible=false
AskOnExit=false
SavePosOnExit=false
SaveSizeOnExit=true
KeyboardCursorShape=0

[MainWindow]
size=@Size(730 470)
END
}
qterminal_start() {
    qterminal -e "$*"
}

lxterminal_class=Lxterminal
lxterminal_commands=lxterminal
lxterminal_configure() {
    mkdir -p "$1/.config/lxterminal"
    cat > "$1/.config/lxterminal/lxterminal.conf" <<END
[general]
fontname=$TIER_FONT_FAMILY $TIER_FONT_POINTS
cursorblinks=false
hidescrollbar=true
hidemenubar=true
disablef10=true
disablealt=true
geometry_columns=80
geometry_rows=25
END
}
lxterminal_start() {
    dbus-run-session -- lxterminal --no-remote --geometry=80x25 -e "$*"
}

# Eterm draws with the X server's core fonts and one byte a cell: the misc-fixed 9 x 15 font
# (xfonts-base), no background picture, no scroll bar or button bar.
eterm_class=Eterm
eterm_commands=Eterm
eterm_configure() { :; }
eterm_start() {
    Eterm -g 80x25+0+0 -F 9x15 --scrollbar 0 --buttonbar 0 -P none -e "$@"
}

# terminology's settings are kept in its own binary format: the font, size and a steady cursor
# come on its command line.
terminology_class=terminology
terminology_commands=terminology
terminology_configure() { :; }
terminology_start() {
    terminology -B -g 80x25+0+0 -f "$TIER_FONT_FAMILY/$TIER_FONT_POINTS" -c false -e "$*"
}

# The multiplexers inside xterm, with xterm sending Alt as ESC and the key: inside tmux or
# screen the program cannot ask for that itself (docs/terminals.md).
tmux_in_xterm_class=XTerm
tmux_in_xterm_commands="xterm tmux"
tmux_in_xterm_configure() { :; }
tmux_in_xterm_start() {
    xterm -fa "$TIER_FONT_FAMILY" -fs "$TIER_FONT_POINTS" -geometry 80x26+0+0 -xrm 'XTerm*metaSendsEscape: true' \
        -e tmux -L tier -f /dev/null new-session "$*"
}

screen_in_xterm_class=XTerm
# Measured: no palette set and no 38;2 colour reaches xterm through it, and 256 colours come out
# as the outer terminal's 16. Every other terminal here shows a fade, whatever it answers.
screen_in_xterm_shows_no_fade="GNU screen passes on no palette set, no 38;2 colour and no 256 colours: it can show no fade"
screen_in_xterm_commands="xterm screen"
screen_in_xterm_configure() { : > "$1/.screenrc"; }
screen_in_xterm_start() {
    xterm -fa "$TIER_FONT_FAMILY" -fs "$TIER_FONT_POINTS" -geometry 80x25+0+0 -xrm 'XTerm*metaSendsEscape: true' \
        -e screen -U "$@"
}
