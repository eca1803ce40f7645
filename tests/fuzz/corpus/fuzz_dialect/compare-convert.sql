SELECT CASE WHEN 'A' = 'a ' THEN 1 END, CASE WHEN 10 > '9' THEN 1 END, CASE UPPER(StockCode) WHEN 'a' THEN 2 END FROM STKMaster WHERE LTRIM(Description1) NOT IN ('x', :p) AND 'b' NOT BETWEEN 'A' AND ISNULL(Description1, 'C') ;
SELECT DISTINCT TOP (-1) RTRIM(StockCode), Units * '2' / (Units - 6) % 4 AS N FROM STKMaster GROUP BY RTRIM(StockCode), Units ORDER BY LTRIM(RTRIM(StockCode)) DESC, 2 ;
SELECT ISNULL(CAST(NULL AS nvarchar(2)), 'b c'), ISNULL(CAST(NULL AS int), 'x'), SUBSTRING('abcdef', -1, 3), REPLACE('ABC', 'b', 'x'), CONVERT(varchar(2), 669), CONVERT(nvarchar, 99), CAST('1.5' AS int), '4' * '7' ;
SELECT 'a' AS X UNION SELECT 'A  ' ;
