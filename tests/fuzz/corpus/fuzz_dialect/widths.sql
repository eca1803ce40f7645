CREATE TABLE [dbo].[#L] ([RecID] int IDENTITY(1, 1) NOT NULL, [Code] nvarchar(4), [Name] nvarchar(5)) ;
INSERT INTO #L ( [Code], [Name] ) VALUES ( :p, '😀😀😀' ) ;
INSERT INTO #L ( [Code], [Name] ) SELECT 'ab   ', StockCode FROM STKMaster ;
UPDATE #L SET Name = Name + '      ' ;
