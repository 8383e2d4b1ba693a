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
handle     : mothh
abbrev     : qu
sex        : 
real name  : Bo Tran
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