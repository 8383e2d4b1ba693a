                                                  ,s$s,
    	      $$$$$$$$$$$ $$$$$$$$$$$ $$$$s s$$$$ $$$$$
    	      `"""""$$$$P $$$$""""""' $$$$$$$$$$$ $$$$$
    	         ,$$$$P'  $$$$        $$$$`$'$$$$ `$$$'
    	       ,$$$$P'    $$$$$$$$'   $$$$ Y $$$$  $$$ 
    	      $$$$P'      $$$$""""'   $$$$   $$$$  `$' 
    	      $$$$,,,,,,, $$$$,,,,,,, $$$$   $$$$   ý  
    	      $$$$$$$$$$$ $$$$$$$$$$$ $$$$   $$$$  s$s 
    	      `"""""""""' `"""""""""' `""'   `""'  `"' 
            ú ù Ä  --+zem application generator v1.0+--  Ä ù ú

--( personal information )--------------------------------------------------
handle     : quilkl
abbrev     : qu
sex        : 
real name  : Alice Example
voice #    : 555-0100
data #     : 555-0199
city, state: Springfield
country    : USA
age        : 19
years bbs  : 3
affils     : none
cpu type   : 486dx2
viedo card : vga
modem      : 14400

--( other information )-----------------------------------------------------
program?   : y
languages  : c, asm
run a bbs? : n
name of bbs: 
bbs number : 
position   : coder
years doing: four years
takes me   : a week

--( additional comments )---------------------------------------------------
why not
ok


bye