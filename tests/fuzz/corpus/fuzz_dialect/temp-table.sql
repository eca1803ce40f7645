CREATE TABLE [dbo].[#STK910R] ([RecID] int IDENTITY(1, 1) NOT NULL, [StockCode] nvarchar(25) NOT NULL DEFAULT '', [Incl01] float DEFAULT 0, [ImageSmall] image NULL) ;
INSERT INTO #STK910R ( [StockCode], [Incl01] ) VALUES ( 'O''Brien', 9999999.99 ) ;
SELECT * FROM #STK910R ;
IF OBJECT_ID('tempdb..#STK910R') IS NOT NULL DROP TABLE #STK910R ;
