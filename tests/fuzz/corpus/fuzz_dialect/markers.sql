SELECT :p, ? ;
SELECT :p, :p, @x ;
SELECT :P, :q, $r, :1 ;
IF EXISTS (SELECT 1 FROM STKMaster WHERE StockCode = :p) SELECT :p ELSE SELECT ?
