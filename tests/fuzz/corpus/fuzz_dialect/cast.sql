SELECT CAST('abcdefghijkl' AS nvarchar(9)), CAST(123456 AS varchar(5)), CAST('ab' AS char(4)) ;
SELECT CAST(123456 AS nvarchar(5)) ;
SELECT CAST(StockCode AS varchar) + CAST(1.5 AS nvarchar(max)) FROM STKMaster ;
