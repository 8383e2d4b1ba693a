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
handle     : abcdefghijklmnopqrstuvwxyz01234
abbrev     : zem
sex        : femaleo
real name  : Q
voice #    : 
data #     : 
city, state: 
country    : 
age        : 
years bbs  : 
affils     : 
cpu type   : 
viedo card : 
modem      : 

--( other information )-----------------------------------------------------
program?   : y
languages  : 
run a bbs? : 
name of bbs: 
bbs number : 
position   : 
years doing: 
takes me   : 

--( additional comments )---------------------------------------------------
0123456789012345678901234567890123456789012345678901234567890123456789012



