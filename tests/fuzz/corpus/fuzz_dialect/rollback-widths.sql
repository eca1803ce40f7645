CREATE TABLE [dbo].[#W] ([RecID] int IDENTITY(1, 1) NOT NULL, [Code] nvarchar(50)) ;
IF OBJECT_ID('tempdb..#W') IS NOT NULL  DROP TABLE #W ;
CREATE TABLE [dbo].[#W] ([RecID] int IDENTITY(1, 1) NOT NULL, [Code] nvarchar(5)) ;
INSERT INTO Nowhere VALUES (1) ;
