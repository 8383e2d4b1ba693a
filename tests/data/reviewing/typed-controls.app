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
handle     : [2J
abbrev     : 
sex        : 	
real name  : Z‚d œ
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
program?   : 
languages  : 
run a bbs? : 
name of bbs: 
bbs number : 
position   : 
years doing: 
takes me   : 

--( additional comments )---------------------------------------------------




°±²Ä\